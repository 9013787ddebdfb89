# bench_dsp compares the engine's rate converter with libswresample.
if(TARGET bench_dsp)
  pkg_check_modules(SWR REQUIRED IMPORTED_TARGET libswresample libavutil)
  target_link_libraries(bench_dsp PRIVATE PkgConfig::SWR)
endif()
