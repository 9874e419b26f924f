// The frame's static library: its routines live in the U_ modules beside this file.
