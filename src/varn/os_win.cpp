// Windows side of the system layer: filled in below.
#ifdef _WIN32
#endif
