// A module whose code ends with a label of no size, typed as a function, as an assembler leaves a marker of
// where the code ends. Linked without the C runtime's files, so that nothing follows it in the code.
asm(R"(
    .text
    .globl first_function
    .type first_function, %function
first_function:
    ret
    .size first_function, . - first_function
    .globl code_end
    .type code_end, %function
code_end:
)");
