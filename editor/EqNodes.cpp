#include "EqNodes.h"

#include "engines/dynamics/EqualiserBands.h"

#include <cstddef>

namespace kyvspectrum
{

namespace
{
// One node per band; with a frequency parameter the bands are scaled together by it.
template <std::size_t count>
std::vector<EqNode> bandNodes (const float (&bands)[count], int frequencyParameter, int qParameter)
{
    std::vector<EqNode> nodes;
    for (int k = 0; k < (int) count; ++k)
        nodes.push_back ({ k, frequencyParameter, qParameter, bands[k], frequencyParameter >= 0 ? bands[k] : 1.0f, 1.0f });
    return nodes;
}
} // namespace

std::vector<EqNode> buildEqNodes (int modelId)
{
    switch (modelId)
    {
        case 11:
            // The cut shelves sit 1.8 and 1.3 times above their boost partners and pull downwards.
            return { { 0, 2, -1, 80.0f, 1.0f, 1.0f },
                     { 1, 2, -1, 80.0f, 1.8f, -1.0f },
                     { 3, 5, 6, 8000.0f, 1.0f, 1.0f },
                     { 4, 5, -1, 8000.0f, 1.3f, -1.0f } };
        case 12:
            return { { -1, 0, -1, 20.0f, 1.0f, 1.0f },
                     { 1, -1, -1, 110.0f, 1.0f, 1.0f },
                     { 3, 2, 4, 1000.0f, 1.0f, 1.0f },
                     { 5, -1, -1, 9000.0f, 1.0f, 1.0f } };
        case 13:
            return { { 1, 0, 2, 10000.0f, 1.0f, 1.0f } };
        case 14:
            return { { -1, 0, 3, 25.0f, 1.0f, 1.0f },
                     { 2, 1, -1, 80.0f, 1.0f, 1.0f } };
        case 15:
            // One frequency scale and one Q for all bands: dragging any node moves them all.
            return bandNodes (kyvsuite::scalvinBands, 6, 7);
        case 16:
            return bandNodes (kyvsuite::dozmarBands, -1, -1);
        case 17:
            return bandNodes (kyvsuite::fennickBands, 4, 5);
        case 18:
            return { { 0, 4, -1, 180.0f, 1.0f, 1.0f },
                     { 1, 5, -1, 6000.0f, 1.0f, 1.0f },
                     { 2, 4, -1, 180.0f, 1.0f, 1.0f },
                     { 3, 5, -1, 6000.0f, 1.0f, 1.0f } };
        default:
            return {};
    }
}

} // namespace kyvspectrum
