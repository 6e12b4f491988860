add_wine_test(presence_test presence_test.cpp)
target_link_libraries(presence_test PRIVATE checks)

# Its own program, since the substitutes replace the platform calls for everything linked in.
add_wine_test(presence_failure_test presence_failure_test.cpp presence_seams.cpp)
target_link_libraries(presence_failure_test PRIVATE checks)
