//# allFunctionsCalledOnLoad
// Put first in the loader: the browser compiles its functions while the file
// streams in, rather than each at its first call, since most of them run as
// the page starts.
