// Carrier of a shared precompiled header.
