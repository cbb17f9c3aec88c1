#pragma once
// The lookup both compiled resource sets (panel and manual) share: the
// build's generated function finds an entry by the 32-bit hash of its
// identifier; here a null or empty identifier and a miss give null and size 0.

using NamedResourceFunction = const char* (*)(const char* identifier, int& sizeInBytes);

inline const char* lookupNamedResource(NamedResourceFunction generated, const char* identifier, int& sizeInBytes)
{
    sizeInBytes = 0;
    if (identifier == nullptr || *identifier == 0)
        return nullptr;
    const char* data = generated(identifier, sizeInBytes);
    if (data == nullptr)
        sizeInBytes = 0;
    return data;
}
