-- Network registration: binds this package's script classes and systems.
-- The headless program has none yet; the module records that it ran, so the
-- order of registration can be checked.

logStartup("app.network")
