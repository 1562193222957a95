// Sanitizer builds only: shared libraries stay mapped until the process
// ends. The GL driver is opened and closed by its loader; once closed, the
// memory it still points to looks leaked and its stack frames have no
// module to name, so neither LeakSanitizer nor lsan.supp can tell the
// driver's memory from ours. Defined in the executable, this wins over the C
// library's dlclose for every library the process loads.

extern "C" int dlclose(void*) { return 0; }
