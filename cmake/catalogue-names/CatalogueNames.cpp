// Prints "id kind name engine" for every catalogue id, one model a line, for the build files.
#include "shell/ModelDescriptor.h"

#include <cstdio>

int main()
{
    for (int id = 2; id <= 62; ++id)
    {
        const auto d = kyvsuite::describeModel (id);
        static const char* const engines[] = { "dynamics", "colour", "time", "instrument" };
        std::printf ("%d %s %s %s\n", id, kyvsuite::isInstrumentId (id) ? "instrument" : "effect", d.name != nullptr ? d.name : "",
                     engines[(int) kyvsuite::engineKindForId (id)]);
    }
    return 0;
}
