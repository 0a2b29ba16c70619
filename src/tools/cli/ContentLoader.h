#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"

#include <memory>
#include <string>

namespace kelpmoor::tools {

// The shipped content: the streaming-assets folder whose "config" subfolder holds the files.
std::string DefaultContentFolder();

// `folder` is the streaming-assets folder; the "config" folder itself is accepted too, since
// that is the folder people see the files in.
std::string ResolveContentFolder(const std::string& folder);

// Loads all content files; on failure returns null and sets `error` to the loader's message.
std::unique_ptr<runtime::services::ConfigRepository> LoadContent(const std::string& folder,
                                                                 std::string& error);

}  // namespace kelpmoor::tools
