#include "EqNodes.h"

#include "engines/dynamics/EqualiserBands.h"

namespace kyvspectrum
{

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
        {
            // One frequency scale and one Q for all bands: dragging any node moves them all.
            std::vector<EqNode> nodes;
            for (int k = 0; k < 6; ++k)
                nodes.push_back ({ k, 6, 7, kyvsuite::scalvinBands[k], kyvsuite::scalvinBands[k], 1.0f });
            return nodes;
        }
        case 16:
        {
            std::vector<EqNode> nodes;
            for (int k = 0; k < 12; ++k)
                nodes.push_back ({ k, -1, -1, kyvsuite::dozmarBands[k], 1.0f, 1.0f });
            return nodes;
        }
        case 17:
        {
            std::vector<EqNode> nodes;
            for (int k = 0; k < 4; ++k)
                nodes.push_back ({ k, 4, 5, kyvsuite::fennickBands[k], kyvsuite::fennickBands[k], 1.0f });
            return nodes;
        }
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
