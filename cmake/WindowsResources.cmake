# marrowgate_version_resource(TARGET DESCRIPTION): gives the Windows program TARGET a version
# resource: the project's version, the product's name and DESCRIPTION.
function(marrowgate_version_resource target description)
  set(RESOURCE_NAME ${target})
  set(RESOURCE_DESCRIPTION "${description}")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
