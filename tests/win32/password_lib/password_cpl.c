/* A stand-in for the Windows 9x password check, for the show's password tests under Wine: it exports
 * "VerifyScreenSavePwd" like PASSWORD.CPL does and answers from the environment variable
 * VELMOR_TEST_PASSWORD_ANSWER ("1" accepted, anything else refused), remembering the owner window
 * it was asked with and how often it was asked. Copied into the test prefix's system folder by the
 * test that uses it and removed afterwards. */
#include <windows.h>

static HWND lastOwner;
static LONG calls;

__declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    char answer[8] = {0};
    lastOwner = owner;
    InterlockedIncrement(&calls);
    if (GetEnvironmentVariableA("VELMOR_TEST_PASSWORD_ANSWER", answer, sizeof answer) == 0) return FALSE;
    return answer[0] == '1';
}

__declspec(dllexport) HWND WINAPI TestLastOwner(void) { return lastOwner; }
__declspec(dllexport) LONG WINAPI TestCalls(void) { return calls; }
