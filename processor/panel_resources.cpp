#include "panel_resources.h"

#include "named_resource.h"

#include <PanelData.h>

// The set is generated at build time from the file list in
// resources/CMakeLists.txt (sorted by file name); the generated lookup hashes
// the identifier exactly as documented above.
const char* lookupPanelResource(const char* identifier, int& sizeInBytes)
{
    return lookupNamedResource(PanelData::getNamedResource, identifier, sizeInBytes);
}

const char* const* const panelResourceNames = PanelData::namedResourceList;
const char* const* const panelResourceFilenames = PanelData::originalFilenames;
const int numPanelResources = PanelData::namedResourceListSize;
