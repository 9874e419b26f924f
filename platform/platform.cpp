// The platform shared library: its content is the modules linked in whole.
