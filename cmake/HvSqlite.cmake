# The store engine: SQLite with SQLite3 Multiple Ciphers, vendored in third_party/sqlite3mc
# and compiled once into a static library that the library, the db tools, the test helpers
# and the PostgreSQL extension link. Position-independent, with every symbol hidden: it ends
# up inside a shared library whose host may load an SQLite of its own.
set(HV_SQLITE_DIR ${PROJECT_SOURCE_DIR}/third_party/sqlite3mc)
find_package(Threads REQUIRED)

add_library(hv_sqlite STATIC ${HV_SQLITE_DIR}/sqlite3.c)
set_target_properties(hv_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON
                                           C_VISIBILITY_PRESET hidden)
# SYSTEM: warnings in upstream's header are not ours.
target_include_directories(hv_sqlite SYSTEM PUBLIC ${HV_SQLITE_DIR})
target_compile_definitions(hv_sqlite PRIVATE
  # Connections may be used from several threads of a host.
  SQLITE_THREADSAFE=1
  # Nothing loads extensions; without them no dlopen and no code arriving with a file.
  SQLITE_OMIT_LOAD_EXTENSION
  # "text" is an identifier, never a string (old schemas still read as they were written).
  SQLITE_DQS=0
  # Temporary tables and sorts stay in memory: decrypted rows never reach a plain temp file.
  SQLITE_TEMP_STORE=2
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_SHARED_CACHE
  # Encryption: a key selects the SQLCipher scheme, by default in SQLCipher 3's format with
  # its whole first page encrypted ("legacy"), which is what SQLCipher 3 reads and writes. A
  # connection switches to SQLCipher 4 with sqlite3mc_config_cipher(db, "sqlcipher",
  # "legacy", 4). The other schemes stay compiled in as upstream builds them (its value-level
  # encryption needs them); only an explicit cipher setting, which nothing here issues,
  # selects one.
  CODEC_TYPE=CODEC_TYPE_SQLCIPHER
  SQLCIPHER_VERSION_DEFAULT=SQLCIPHER_VERSION_3
  SQLITE3MC_USE_SQLCIPHER_LEGACY
  $<$<BOOL:${UNIX}>:HAVE_USLEEP=1>)
# Upstream's code with upstream's flags: none of the project's warning options (its warnings
# must not fail a -Werror build), and optimised in every build type, since every test's
# queries run through it.
if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(hv_sqlite PRIVATE -O2 -w)
endif()
# Nor the sanitizers, which are for the project's own code: upstream fuzzes this code with
# them, and instrumented it takes minutes to compile where it takes seconds plain. The
# programs still link the sanitizers' runtime, whose allocator and checked memcpy and
# strlen see everything it allocates and copies.
if(HV_SANITIZE)
  get_target_property(options hv_sqlite COMPILE_OPTIONS)
  list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize")
  set_property(TARGET hv_sqlite PROPERTY COMPILE_OPTIONS ${options})
endif()
target_link_libraries(hv_sqlite PUBLIC Threads::Threads $<$<BOOL:${UNIX}>:m>)
# The engine's licences travel with the library that carries it.
install(FILES ${HV_SQLITE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.sqlite3mc
        COMPONENT library)
