-- The schemas of one desk installation in its database: the desk's tables in one, the access
-- log (the engine context "AccesosZUL") in another, so that the gate role can be given the
-- access log alone, whatever tables the desk creates later. Run after roles.sql, by the
-- superuser:
--
--   sudo -u postgres psql -d zul -v caja=zul_caja -v puerta=zul_puerta \
--        -v esquema=zul -v accesos=zul_accesos < esquema.sql
--
-- Running it again changes nothing.
\set ON_ERROR_STOP on

CREATE SCHEMA IF NOT EXISTS :"esquema" AUTHORIZATION :"caja";
CREATE SCHEMA IF NOT EXISTS :"accesos" AUTHORIZATION :"caja";

-- The gate side reads the log, enters vehicles and records their exits; it never deletes a
-- row and never sees another table.
GRANT USAGE ON SCHEMA :"accesos" TO :"puerta";
ALTER DEFAULT PRIVILEGES FOR ROLE :"caja" IN SCHEMA :"accesos"
  GRANT SELECT, INSERT, UPDATE ON TABLES TO :"puerta";
ALTER DEFAULT PRIVILEGES FOR ROLE :"caja" IN SCHEMA :"accesos"
  GRANT USAGE, SELECT ON SEQUENCES TO :"puerta";
-- Tables the log already has (a log copied in before this script ran).
GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA :"accesos" TO :"puerta";
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA :"accesos" TO :"puerta";

