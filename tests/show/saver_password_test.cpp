/*
 * Checks VerifySaverPassword and ChangeSaverPassword against a fake platform, so no real library
 * is loaded and no dialog opens. A test fills in the fake's answers, makes the call, then compares
 * the result with what the fake recorded: library paths, window handle and cursor switches. An
 * empty optional stands for a missing setting, library or entry point. Answers must be set before
 * the call, because the fake returns whatever its fields hold at that moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "show/saver_password.h"

namespace velmor {
namespace {

// The system as the password code sees it, with a record of what was asked.
class FakePasswordPlatform : public PasswordPlatform {
public:
    std::optional<int32_t> ScreenSaveUsePassword() override { return usePassword; }
    std::string SystemFolder() override { return systemFolder; }
    void ShowCursor(bool show) override { cursor.push_back(show); }
    // The path is recorded before the answer is returned, so a library that turns out to be
    // missing still counts as asked for.
    std::optional<uint32_t> CallVerifyScreenSavePwd(const std::string& libraryPath, uintptr_t owner) override {
        loaded.push_back(libraryPath);
        lastOwner = owner;
        return verifyAnswer;
    }
    std::optional<int32_t> CallPwdChangePassword(const std::string& libraryPath, uintptr_t host) override {
        loaded.push_back(libraryPath);
        lastOwner = host;
        return changeAnswer;
    }

    std::optional<int32_t> usePassword;
    std::string systemFolder = "C:\\windows\\system32";
    std::optional<uint32_t> verifyAnswer;
    std::optional<int32_t> changeAnswer;
    std::vector<bool> cursor;
    std::vector<std::string> loaded;
    uintptr_t lastOwner = 0;
};

TEST(SaverPasswordTest, VerifyAnswers) {
    struct Case {
        std::optional<int32_t> usePassword;
        std::optional<uint32_t> verifyAnswer;  // nothing: library or entry point missing
        bool libraryAsked;
        bool mayClose;
    };
    // The first two rows hold the answer 0, which would refuse closing, so a result of true shows
    // it was not used. 0x100 has a low byte of 0 and refuses; 0xFF accepts without being 1.
    const Case cases[] = {
        {std::nullopt, 0u, false, true},   // no value: no library is loaded
        {0, 0u, false, true},              // value 0
        {1, std::nullopt, true, true},     // no PASSWORD.CPL (NT family)
        {1, 1u, true, true},               // password accepted
        {1, 0u, true, false},              // wrong or cancelled
        {1, 0x100u, true, false},          // only the low byte counts
        {-1, 0xFFu, true, true},           // any value but 0 asks
    };
    for (const Case& c : cases) {
        // A new fake for each row: left-over records would add to the cursor list and break its
        // exact comparison.
        FakePasswordPlatform p;
        p.usePassword = c.usePassword;
        p.verifyAnswer = c.verifyAnswer;
        EXPECT_EQ(VerifySaverPassword(p, 77, true, 0), c.mayClose);
        EXPECT_EQ(!p.loaded.empty(), c.libraryAsked);
        if (c.libraryAsked) {
            EXPECT_EQ(p.loaded.front(), "C:\\windows\\system32\\PASSWORD.CPL");
            EXPECT_EQ(p.lastOwner, 77u);
            EXPECT_EQ(p.cursor, (std::vector<bool>{true, false})) << "shown for the dialog, hidden again";
        }
    }
}

TEST(SaverPasswordTest, HostWindowMeansNoAndNothingIsAsked) {
    FakePasswordPlatform p;
    p.usePassword = 1;
    // This answer would accept the password, so the false below comes from the non-zero last
    // argument.
    p.verifyAnswer = 1;
    EXPECT_FALSE(VerifySaverPassword(p, 1, true, 0x1234));
    EXPECT_TRUE(p.loaded.empty());
}

TEST(SaverPasswordTest, CursorLeftAloneWithoutCursorHandling) {
    FakePasswordPlatform p;
    p.usePassword = 1;
    p.verifyAnswer = 1;
    EXPECT_TRUE(VerifySaverPassword(p, 1, false, 0));
    EXPECT_TRUE(p.cursor.empty());
}

TEST(SaverPasswordTest, LibrariesAreAskedForByFullPathOnly) {
    FakePasswordPlatform p;
    // Ends in a backslash, unlike the default folder; the expected path has no second one.
    p.systemFolder = "C:\\windows\\system\\";
    p.changeAnswer = 5;
    EXPECT_EQ(ChangeSaverPassword(p, 0x42), 5);
    EXPECT_EQ(p.loaded, (std::vector<std::string>{"C:\\windows\\system\\MPR.DLL"}));
    EXPECT_EQ(p.lastOwner, 0x42u);

    FakePasswordPlatform missing;  // no MPR.DLL or no entry point
    EXPECT_EQ(ChangeSaverPassword(missing, 0x42), -1);

    FakePasswordPlatform noFolder;  // without a system folder a bare name would be searched for
    noFolder.systemFolder.clear();
    noFolder.usePassword = 1;
    // An answer is ready, so -1 means the library was not called.
    noFolder.changeAnswer = 5;
    EXPECT_EQ(ChangeSaverPassword(noFolder, 0x42), -1);
    EXPECT_TRUE(VerifySaverPassword(noFolder, 1, true, 0));
    EXPECT_TRUE(noFolder.loaded.empty());
}

}  // namespace
}  // namespace velmor
