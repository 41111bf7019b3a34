// The fake effect's entry point exported as an assembler label without a type, which jumps to the effect's
// function.
asm(R"(
    .text
    .globl EntryPointFunc
EntryPointFunc:
)"
#if defined(__x86_64__)
    "    jmp fakeEntryPoint@PLT\n"
#elif defined(__aarch64__)
    "    b fakeEntryPoint\n"
#else
#error "no jump to the fake effect's entry point for this processor"
#endif
);
