# The layering of the libraries: for each library, exactly the libraries it may include and
# link, each listed above it (docs/architecture.md says what each holds). The build makes every
# library's links and include path from this list and fails on an include outside it.
vb_layer(common)
vb_layer(data USES common)
vb_layer(entities USES common data)
vb_layer(world_state USES common data entities)
vb_layer(level USES common data entities world_state)
vb_layer(world USES common data entities world_state level)
vb_layer(session USES common data entities world_state level world)
vb_layer(sound USES common data entities world_state level world session)
vb_layer(level_start USES common data entities world_state level world session sound)
vb_layer(scene USES common data entities world_state level world session sound level_start)
# The rasterizer works on caller-owned buffers with the scene's vertex and frame types only.
vb_layer(raster USES common scene)
vb_layer(video_api USES common data entities world_state level world session sound level_start scene raster)
# The two back ends are siblings: neither uses the other, and only the software one rasterizes.
vb_layer(software USES common data entities world_state level world session sound level_start scene raster video_api)
vb_layer(opengl USES common data entities world_state level world session sound level_start scene video_api)
vb_layer(cutscene USES common data entities world_state level world session sound level_start scene raster video_api)
vb_layer(savegame USES common data entities world_state level world session sound)
vb_layer(host USES common data entities world_state level world session sound level_start scene raster video_api
                   software opengl cutscene savegame)
vb_layer(game_program FOLDER program
         USES common data entities world_state level world session sound level_start scene raster video_api
              software opengl cutscene savegame host)
# trackpick stands apart from the game.
vb_layer(extractor USES common)
vb_layers_cover_folders()
