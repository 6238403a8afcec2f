// How a test program puts a recorder in place of a function that it imports from a system DLL.
#ifndef IMPORT_POINTER_H
#define IMPORT_POINTER_H

// The headers declare the platform's functions as imported from a DLL, so every call goes through a
// pointer that the import library would define; a program that defines it under this name points
// it at a recorder instead.
#ifdef _WIN64
#define IMPORT_POINTER(name, argumentBytes) "__imp_" #name
#else
#define IMPORT_POINTER(name, argumentBytes) "__imp__" #name "@" #argumentBytes
#endif

#endif
