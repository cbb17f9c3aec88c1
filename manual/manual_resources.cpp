#include "manual_resources.h"

#include "named_resource.h"

#include <ManualData.h>

// The set is generated at build time from the file list in
// resources/CMakeLists.txt; the generated lookup hashes the identifier exactly
// as documented above.
const char* lookupManualResource(const char* identifier, int& sizeInBytes)
{
    return lookupNamedResource(ManualData::getNamedResource, identifier, sizeInBytes);
}

const char* const* const manualResourceNames = ManualData::namedResourceList;
const char* const* const manualResourceFilenames = ManualData::originalFilenames;
const int numManualResources = ManualData::namedResourceListSize;

namespace zq::manual {

std::pair<const char*, int> getResourceByFilename(const juce::String& fileName)
{
    for (int i = 0; i < numManualResources; ++i)
        if (fileName == manualResourceFilenames[i]) {
            int size = 0;
            const char* data = lookupManualResource(manualResourceNames[i], size);
            return {data, data != nullptr ? size : 0};
        }
    return {nullptr, 0};
}

} // namespace zq::manual
