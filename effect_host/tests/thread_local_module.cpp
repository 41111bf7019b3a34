// A small module with thread-local data: one variable with a first value, which the system loader copies
// for each thread that uses it.
extern "C" {
__attribute__((visibility("default"))) thread_local int thread_counter = 7;

__attribute__((visibility("default"))) int next_count() { return ++thread_counter; }
}
