// Register files: every field rule and layout of the six registers, and the register map.

#include "FuzzSupport.h"
#include "registers/RegisterRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    const QString path = fuzz::WriteFile(QStringLiteral("Register.txt"), data, size);
    // Each of the three rules is tried with each field count against the same file, fifteen reads
    // in all; the last argument is 2 only when five fields are asked for.
    for (FieldRule rule : {FieldRule::Exact, FieldRule::AtLeast, FieldRule::UpTo}) {
        for (int fields : {2, 4, 5, 6, 8}) {
            const RegisterFileRead read =
                ReadRegisterFile(path, fields, rule, 50, fields == 5 ? 2 : 0);
            // Whatever the rule, every row handed back must hold exactly the asked number of
            // fields.
            for (const QStringList& row : read.rows) {
                if (row.size() != fields)
                    __builtin_trap();
            }
            // No more rows than the 50 passed in, and Complete must agree with the stop being
            // None.
            if (read.rows.size() > 50 || (read.Complete() != (read.stop == RegisterReadStop::None)))
                __builtin_trap();
            (void)RegisterReadOutcome(read);
        }
    }
    RegisterMap<NormalAccountRecord> map;
    LoadRegisterMap(map, FieldRule::AtLeast, path);
    // Each key must be non-empty and equal the account stored in its own record.
    for (const auto& [account, record] : map) {
        if (account.isEmpty() || account != record.account)
            __builtin_trap();
    }
    return 0;
}
