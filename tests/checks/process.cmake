add_wine_test(process_test process_test.cpp)
target_link_libraries(process_test PRIVATE checks)

# The Tool Help calls replaced at link time, for the exits and the walk's extent.
add_wine_test(process_toolhelp_test process_toolhelp_test.cpp)
target_link_libraries(process_toolhelp_test PRIVATE checks)
