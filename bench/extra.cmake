# bench_dsp compares the engine's rate converter with libswresample and libsoxr.
if(TARGET bench_dsp)
  pkg_check_modules(SWR REQUIRED IMPORTED_TARGET libswresample libavutil)
  pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
  target_link_libraries(bench_dsp PRIVATE PkgConfig::SWR PkgConfig::SOXR)
  # The engine side's 16-bit widening and narrowing around the converter are
  # vector loops, as the libraries' own are.
  target_compile_options(bench_dsp PRIVATE -O3)
endif()

# bench_codecs compares the engine's G.722 with libavcodec's adpcm_g722.
if(TARGET bench_codecs)
  pkg_check_modules(CODECS_AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
  target_link_libraries(bench_codecs PRIVATE PkgConfig::CODECS_AVCODEC)
endif()

# bench_receive replays the network bench's seeded impairment plans in simulated time.
if(TARGET bench_receive AND EXISTS ${PROJECT_SOURCE_DIR}/tests/netbench/udprelay.cpp)
  target_sources(bench_receive PRIVATE ${PROJECT_SOURCE_DIR}/tests/netbench/udprelay.cpp)
  target_include_directories(bench_receive PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()

# The MP4 benchmarks record libx264 pictures and compare with ffmpeg's tools.
foreach(name bench_mp4writer bench_mp4cutter)
  if(TARGET ${name})
    if(TARGET mp4_test_support)
      target_link_libraries(${name} PRIVATE mp4_test_support)
    else()
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
endforeach()

# bench_latency and bench_jitterbuffer run the network bench's headless engine
# driver; bench_jitterbuffer also runs itself again as the engine's receivers
# (the tests' child-process helpers find its path).
foreach(name bench_latency bench_jitterbuffer)
  if(TARGET ${name} AND TARGET netbench)
    target_link_libraries(${name} PRIVATE netbench test_support)
  elseif(TARGET ${name})
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endforeach()

# bench_asioxruns counts a JACK server's xruns with the program's ASIO host
# connected against the server alone (jackd on the dummy backend).
if(TARGET bench_asioxruns)
  if(TARGET asiohost_test_support)
    target_link_libraries(bench_asioxruns PRIVATE asiohost_test_support)
  else()
    set_target_properties(bench_asioxruns PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_hostloop runs the engine host's datagram loop with the host tests'
# stations and datagrams; bench_flood floods a link through it.
foreach(name bench_hostloop bench_flood)
  if(TARGET ${name})
    if(TARGET host_test_support)
      target_link_libraries(${name} PRIVATE host_test_support)
    else()
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
endforeach()

# bench_sipflood floods the SIP port with the tests' SIP flood.
if(TARGET bench_sipflood)
  if(TARGET test_support)
    target_link_libraries(bench_sipflood PRIVATE test_support)
  else()
    set_target_properties(bench_sipflood PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_h264encoder runs the encoder session on the video tests' pictures
# and compares it with bare libx264 and with ffmpeg.
if(TARGET bench_h264encoder)
  if(TARGET video_test_support)
    target_link_libraries(bench_h264encoder PRIVATE video_test_support)
  else()
    set_target_properties(bench_h264encoder PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_recorder times the recorder's audio-thread write against memcpy.
if(TARGET bench_recorder)
  if(TARGET host_recordfile)
    target_link_libraries(bench_recorder PRIVATE host_recordfile)
  else()
    set_target_properties(bench_recorder PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_audioslots times the host's buffer slots against memcpy.
if(TARGET bench_audioslots)
  if(TARGET host)
    target_link_libraries(bench_audioslots PRIVATE host)
  else()
    set_target_properties(bench_audioslots PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_levelmeter ticks the level meter in the live panel's form offscreen.
if(TARGET bench_levelmeter)
  if(TARGET app)
    find_package(Qt5 5.12 REQUIRED COMPONENTS Widgets Test)
    set_target_properties(bench_levelmeter PROPERTIES AUTOUIC ON AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/app)
    target_link_libraries(bench_levelmeter PRIVATE app Qt5::Test)
  else()
    set_target_properties(bench_levelmeter PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_stationlist times the station list's filter refills and phonebook loads offscreen.
if(TARGET bench_stationlist)
  if(TARGET stations)
    target_link_libraries(bench_stationlist PRIVATE stations)
  else()
    set_target_properties(bench_stationlist PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_editor times the editor's Delete on an hour of audio against ffmpeg
# and cp, and the timeline of ten hours against a 16 ms frame.
if(TARGET bench_editor)
  if(TARGET editor)
    target_link_libraries(bench_editor PRIVATE editor)
  else()
    set_target_properties(bench_editor PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_videocapture times the camera path's conversions against libswscale
# in the same process and a picture's way from the capture surface to the
# encoder's hook.
if(TARGET bench_videocapture)
  pkg_check_modules(SWSCALE IMPORTED_TARGET libswscale libavutil)
  if(TARGET video_test_camera AND SWSCALE_FOUND)
    target_link_libraries(bench_videocapture PRIVATE video_test_camera PkgConfig::SWSCALE)
  else()
    set_target_properties(bench_videocapture PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_decklinkplayout plays out on the virtual capture card.
if(TARGET bench_decklinkplayout)
  if(TARGET video_decklink_virtual AND TARGET video_test_support)
    target_link_libraries(bench_decklinkplayout PRIVATE video_decklink_virtual video_test_support test_support)
  else()
    set_target_properties(bench_decklinkplayout PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_mouthtoear runs two host drivers and a GStreamer pair on a private
# PulseAudio server of the audio tests.
if(TARGET bench_mouthtoear)
  if(TARGET host_test_support AND TARGET test_pulse_server AND TARGET zuvo_hostdriver)
    target_link_libraries(bench_mouthtoear PRIVATE host_test_support test_pulse_server)
    target_include_directories(bench_mouthtoear PRIVATE ${PROJECT_SOURCE_DIR}/tests/host/tools/peer)
    target_compile_definitions(bench_mouthtoear PRIVATE ZUVO_HOST_DRIVER="$<TARGET_FILE:zuvo_hostdriver>")
    add_dependencies(bench_mouthtoear zuvo_hostdriver)
  else()
    set_target_properties(bench_mouthtoear PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_videoplayback decodes encoder streams beside ffmpeg and times the
# companion-video player.
if(TARGET bench_videoplayback)
  if(TARGET host AND TARGET video_test_support AND TARGET test_support)
    target_link_libraries(bench_videoplayback PRIVATE host video_test_support test_support)
  else()
    set_target_properties(bench_videoplayback PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_idle starts the built program on its own virtual X display (the tests'
# xdisplay.sh), with a private PulseAudio server of the audio tests and
# without one, and reads its CPU time and wake-ups thread by thread from outside.
if(TARGET bench_idle)
  if(TARGET zuvolive AND TARGET test_support AND TARGET test_pulse_server)
    target_link_libraries(bench_idle PRIVATE test_support test_pulse_server)
    target_compile_definitions(bench_idle PRIVATE ZUVO_PROGRAM="$<TARGET_FILE:zuvolive>"
      ZUVO_XDISPLAY_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/xdisplay.sh")
    add_dependencies(bench_idle zuvolive)
  else()
    set_target_properties(bench_idle PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

# bench_callcpu holds the program in a live Opus call with a host driver on a
# private PulseAudio server and reads its CPU and wake-ups from outside, beside
# one GStreamer process doing the same whole call on that server.
if(TARGET bench_callcpu)
  if(TARGET zuvolive AND TARGET zuvo_hostdriver AND TARGET test_support)
    target_link_libraries(bench_callcpu PRIVATE test_support)
    target_compile_definitions(bench_callcpu PRIVATE ZUVO_PROGRAM="$<TARGET_FILE:zuvolive>"
      ZUVO_HOST_DRIVER="$<TARGET_FILE:zuvo_hostdriver>"
      ZUVO_XDISPLAY_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/xdisplay.sh")
    add_dependencies(bench_callcpu zuvolive zuvo_hostdriver)
  else()
    set_target_properties(bench_callcpu PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
