/*
 * Declares Base, the int function that low/base.cpp defines.
 */
#pragma once
int Base();
