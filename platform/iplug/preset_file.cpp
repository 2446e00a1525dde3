// Preset files: saving and loading in the layout of a VST 2 program file.
