#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace testing_support {

TempFolder::TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "pp-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = std::filesystem::canonical(name);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
