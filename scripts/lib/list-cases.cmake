# Lists one test program's cases ahead of CTest: cmake -DLISTING=FILE -P list-cases.cmake, FILE one
# of a tree's *_include.cmake, which lists the program's cases with Wine (gtest_discover_tests) where
# its list is older than the program. CTest runs these one after another as it reads the tree, each
# seconds of Wine in the emulated machine; the suites run them all at once first
# (scripts/lib/workers.sh), and CTest then takes the lists as they are. The cases themselves are
# CTest's to declare.
function(add_test)
endfunction()
function(set_tests_properties)
endfunction()
include("${LISTING}")
