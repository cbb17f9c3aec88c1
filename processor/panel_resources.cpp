#include "panel_resources.h"

#include <PanelData.h>

// The set is generated at build time from the file list in
// resources/CMakeLists.txt (sorted by file name); the generated lookup hashes
// the identifier exactly as documented above.
const char* lookupPanelResource(const char* identifier, int& sizeInBytes)
{
    sizeInBytes = 0;
    if (identifier == nullptr || *identifier == 0)
        return nullptr;
    const char* data = PanelData::getNamedResource(identifier, sizeInBytes);
    if (data == nullptr)
        sizeInBytes = 0;
    return data;
}

const char* const* const panelResourceNames = PanelData::namedResourceList;
const char* const* const panelResourceFilenames = PanelData::originalFilenames;
const int numPanelResources = PanelData::namedResourceListSize;
