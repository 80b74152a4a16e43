/*
 * Draws random 64-bit suffixes until one names a folder that did not exist, then keeps its path
 * for the destructor to remove.
 */
#include "temp_folder.h"

#include <random>
#include <stdexcept>

namespace velmor::testing {

TempFolder::TempFolder(const std::string& prefix) {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / (prefix + "-" + std::to_string(gen()));
        std::error_code ec;
        // Returns false for an existing folder too, so a taken name leads to another draw.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder for " + prefix);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Removing entries needs write permission on their folder, so the owner's rights are restored
    // first; errors go to `ec` because throwing here would terminate the program.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::folder() const {
    return path_.u8string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string TempFolder::file(const std::string& name) const { return (path_ / std::filesystem::u8path(name)).u8string(); }

}  // namespace velmor::testing
