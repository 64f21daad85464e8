-- The analytics database: one row per event id. The game may deliver a
-- batch twice (killed between the server's answer and its own commit);
-- ReplacingMergeTree keeps one row per event_id once merged, and queries
-- count with uniqExact(event_id) or FINAL, never a plain count().
-- Run: clickhouse-client --multiquery < tools/analytics-schema.sql
--   or: curl 'http://HOST:8123/' --data-binary @- for each statement.
CREATE DATABASE IF NOT EXISTS tumbleroll;
CREATE TABLE IF NOT EXISTS tumbleroll.events (
    event_id String,
    sequence Int64,
    service String,
    kind String,
    status String,
    name String,
    parameter String,
    value Int32,
    has_value UInt8,
    time DateTime,
    time_ms Int64
) ENGINE = ReplacingMergeTree()
PARTITION BY toYYYYMM(time)
ORDER BY event_id;
