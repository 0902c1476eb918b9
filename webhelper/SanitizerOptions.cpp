// A process that hosts the web engine, built with AddressSanitizer (cmake
// --preset asan): the engine frees some of its own objects through a base
// class of another size, which the sanitizer would stop the process for. That
// one check is off in such a process; every other check stays.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
