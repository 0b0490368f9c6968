#pragma once

#include "lists/fileplatform.h"

// What has been written made to last a crash or a power cut: a file's bytes, and a folder's
// names (fileplatform.h).
using FilePlatform::syncFolder;
using FilePlatform::syncToDisk;
