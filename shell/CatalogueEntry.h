#pragma once

#include "ModelDescriptor.h"

#include <initializer_list>

namespace kyvsuite
{

// Fills one catalogue entry. The record is cleared first so that unused slots stay all zero.
inline ModelDescriptor& setCatalogueEntry (ModelDescriptor& d, const char* name, const char* description,
                                           uint32_t panelColour, std::initializer_list<ParameterSpec> params) noexcept
{
    d = ModelDescriptor {};
    d.name = name;
    d.description = description;
    d.panelColour = panelColour;
    for (const auto& p : params)
        if (d.count < maxParameters)
            d.params[d.count++] = p;
    return d;
}

} // namespace kyvsuite
