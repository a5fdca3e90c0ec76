# kyv-gallery: every model's editor painted to PNG files and one contact sheet.
add_executable (kyv-gallery tools/gallery/GalleryMain.cpp)
target_link_libraries (kyv-gallery PRIVATE kyv_plugin_code)
target_include_directories (kyv-gallery PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options (kyv-gallery PRIVATE -Wall -Wextra)
