// A real shared library that lacks the module's entry.
extern "C" __attribute__((visibility("default"))) int velmora_module_version()
{
    return 1;
}
