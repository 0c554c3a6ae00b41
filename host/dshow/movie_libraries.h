// FFmpeg's libraries, loaded when a movie is first opened.  The program
// links none of them: they bring more than a hundred shared libraries of
// their own, which a start that opens no movie would map and relocate.
// movie_libraries.cpp defines the library functions the movie source calls,
// each handing the call on to the loaded library's function.  A build
// configured with ORVANDEL_MOVIE_LIBRARIES_LINKED links them instead (then
// there is nothing to load).
#pragma once

namespace host {

// Loads the libraries (the major versions the build was compiled against)
// and resolves every function the movie source calls, once per process;
// false when any library or function is missing (then no movie opens).  A
// build without movie decoding answers false, one linking them true.  Any
// thread.
bool LoadMovieLibraries();

}  // namespace host
