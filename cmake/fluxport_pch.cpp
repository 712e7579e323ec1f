// The translation unit that builds the shared precompiled header
// (fluxport_pch.h) once; every library and test program reuses it.
