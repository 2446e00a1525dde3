// User presets: the listing, the paths and the save and load requests.
