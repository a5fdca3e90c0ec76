# kyv-gallery: every model's editor painted to PNG files and one contact sheet.
add_executable (kyv-gallery tools/gallery/GalleryMain.cpp)
target_link_libraries (kyv-gallery PRIVATE kyv_plugin_code)
target_include_directories (kyv-gallery PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options (kyv-gallery PRIVATE -Wall -Wextra)

# The manual in docs/ (cmake/Manual.cmake): the member identities it prints, as the members are
# declared; kyv_manual writes the pages, kyv_manual_images the pictures (it opens editors, so a
# headless machine runs it under xvfb-run). A test checks the pages against the catalogue.
set (KYV_MEMBER_IDENTITIES "${CMAKE_BINARY_DIR}/member-identities.txt")
set (_kyv_identities "manufacturer|${KYV_MANUFACTURER_CODE}\n")
foreach (_id IN LISTS KYV_CATALOGUE_IDS)
    kyv_member_identity (${_id} _member)
    string (APPEND _kyv_identities "${_id}|${_member_PRODUCT}|${_member_CODE}|${_member_LV2URI}\n")
endforeach ()
file (CONFIGURE OUTPUT "${KYV_MEMBER_IDENTITIES}" CONTENT "${_kyv_identities}")

set (KYV_MANUAL_ARGUMENTS "-DKYV_RENDER=$<TARGET_FILE:kyv-render>" "-DKYV_GALLERY=$<TARGET_FILE:kyv-gallery>"
                          "-DIDENTITIES=${KYV_MEMBER_IDENTITIES}" "-DDOCS=${PROJECT_SOURCE_DIR}/docs")
add_custom_target (kyv_manual
    COMMAND "${CMAKE_COMMAND}" ${KYV_MANUAL_ARGUMENTS} -P "${PROJECT_SOURCE_DIR}/cmake/Manual.cmake"
    DEPENDS kyv-render kyv-gallery
    VERBATIM)
add_custom_target (kyv_manual_images
    COMMAND kyv-gallery --manual-images "${PROJECT_SOURCE_DIR}/docs/images"
    DEPENDS kyv-gallery
    VERBATIM)
