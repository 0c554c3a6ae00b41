/*
 * Declares Base, which takes nothing and returns an int.
 */
#pragma once
int Base();
