#pragma once
// #include "high/view.h" in a comment is no include
int Shared();
