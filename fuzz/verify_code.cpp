// "standard.ini": the verification code as the program reads it back.

#include "FuzzSupport.h"
#include "shell/VerifyCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    fuzz::WriteFile(QString::fromLatin1(kVerifyCodeFile), data, size);
    const std::optional<QString> text = ReadVerifyCodeFileText();
    const std::optional<QString> code = ReadVerifyCode();
    // A code, when one comes back, must be exactly kVerifyCodeLength characters long; an empty
    // optional passes.
    if (code && code->size() != kVerifyCodeLength)
        __builtin_trap();
    // The raw text also goes through the new-code check, its result ignored.
    if (text)
        (void)CheckNewVerifyCode(*text);
    return 0;
}
