// A module with a symbol typed as a function in its read-only data, such as a table of machine code that
// is copied before it runs: the system loader hands out its address and never calls it.
asm(R"(
    .section .rodata
    .globl code_template
    .type code_template, %function
code_template:
    .byte 0xc3, 0xc3, 0xc3, 0xc3
    .size code_template, . - code_template
)");
