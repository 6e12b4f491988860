add_wine_test(process_test process_test.cpp)
target_link_libraries(process_test PRIVATE checks)
