// Prints "id kind name" for every catalogue id, one model a line, for the build files.
#include "shell/ModelDescriptor.h"

#include <cstdio>

int main()
{
    for (int id = 2; id <= 62; ++id)
    {
        const auto d = kyvsuite::describeModel (id);
        std::printf ("%d %s %s\n", id, kyvsuite::isInstrumentId (id) ? "instrument" : "effect", d.name != nullptr ? d.name : "");
    }
    return 0;
}
