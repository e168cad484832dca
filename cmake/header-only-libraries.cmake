# CLI11, nlohmann-json and Eigen for a cross build: all are
# only headers, so the build host's copies serve. Their own CMake packages would put the whole of
# the host's include directory on the cross compiler's path, so the two header
# folders are linked into the build tree and only that is used.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(header CLI/CLI.hpp nlohmann/json.hpp)
  get_filename_component(folder ${header} DIRECTORY)
  # The host's usual folders too, which emscripten's toolchain leaves off the search.
  find_path(${folder}_HOST_INCLUDE ${header} PATHS /usr/local/include /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(${folder}_HOST_INCLUDE AND NOT EXISTS ${host_headers}/${folder})
    file(CREATE_LINK ${${folder}_HOST_INCLUDE}/${folder} ${host_headers}/${folder} SYMBOLIC)
  endif()
endforeach()
if(CLI_HOST_INCLUDE AND nlohmann_HOST_INCLUDE)
  set(CLI11_FOUND TRUE)
  set(nlohmann_json_FOUND TRUE)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${host_headers})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${host_headers})
endif()
# Eigen's headers for the fit: its core and its unsupported modules (Levenberg-Marquardt).
find_path(EIGEN_HOST_INCLUDE Eigen/Core PATHS /usr/local/include /usr/include PATH_SUFFIXES eigen3
  NO_CMAKE_FIND_ROOT_PATH)
if(EIGEN_HOST_INCLUDE)
  set(eigen_headers ${CMAKE_BINARY_DIR}/host-headers-eigen)
  file(MAKE_DIRECTORY ${eigen_headers})
  foreach(folder Eigen unsupported)
    if(NOT EXISTS ${eigen_headers}/${folder})
      file(CREATE_LINK ${EIGEN_HOST_INCLUDE}/${folder} ${eigen_headers}/${folder} SYMBOLIC)
    endif()
  endforeach()
  add_library(Eigen3::Eigen INTERFACE IMPORTED)
  target_include_directories(Eigen3::Eigen SYSTEM INTERFACE ${eigen_headers})
endif()
