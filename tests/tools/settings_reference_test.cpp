// docs/settings.md is what `velmor-pack keys` prints from the settings keys' table: a key added to
// the table, or a range or default changed there, without the reference made anew fails here.
#include <gtest/gtest.h>

#include <string>

#include "core/file_io.h"
#include "settings/setting_keys.h"

namespace velmor {
namespace {

TEST(SettingsReference, DocsAreWhatTheKeysCommandPrints) {
    std::string docs;
    ASSERT_TRUE(ReadWholeFile(std::string(VELMOR_SOURCE_DIR) + "/docs/settings.md", docs));
    EXPECT_TRUE(docs == SettingsReference())
        << "docs/settings.md differs from the table: run  build/native/bin/velmor-pack keys > docs/settings.md";
}

}  // namespace
}  // namespace velmor
