# SysAllocString is replaced at link time; the substitute is the real function until a test arms it.
add_wine_test(firewall_test firewall_test.cpp sysallocstring_seam.cpp)
target_link_libraries(firewall_test PRIVATE checks)
