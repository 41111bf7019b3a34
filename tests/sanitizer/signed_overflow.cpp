// Overflows a signed int on purpose. Under the sanitizer build the report must end the program, so that
// undefined behaviour anywhere fails its test; "carried on" on the output means it did not.
#include <climits>
#include <cstdio>

int main() {
    volatile int largest = INT_MAX;  // volatile: the compiler may not fold the sum away
    const int sum = largest + 1;
    std::printf("carried on past the overflow: %d\n", sum);
    return 0;
}
