#pragma once

namespace quillmoor::test
{

/** True for the folders JUCE's LV2 hosting searches on its own: ~/.lv2,
    /usr/lib/lv2, /usr/local/lib/lv2 and their lib64 forms. The LV2 test host
    hides them from directory listings (see SystemLv2Folders.cpp). */
bool isSystemLv2Folder (const char* path);

/** How many times a listing of one of them was refused in this process. */
int systemLv2FolderListingsHidden();

} // namespace quillmoor::test
