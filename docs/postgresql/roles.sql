-- The roles of a desk installation on its PostgreSQL server. Run once by the server's superuser,
-- connected to the installation's database (docs/postgresql.md):
--
--   sudo -u postgres psql -d zul -v caja=zul_caja -v puerta=zul_puerta \
--        -v esquema=zul -v accesos=zul_accesos < roles.sql
--
-- caja: the role the desks log in as; it owns the installation's schemas (esquema.sql), so its
--       tables are its own: it reads and writes them and the desk's creation rule can make them.
-- puerta: the role of the gate controllers; it reaches nothing but the access log.
-- Neither role has a password here: each host authenticates as docs/postgresql.md says.
-- Running it again changes nothing.
\set ON_ERROR_STOP on

SELECT NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'caja') AS crear_caja,
       NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'puerta') AS crear_puerta \gset
\if :crear_caja
CREATE ROLE :"caja" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
\endif
\if :crear_puerta
CREATE ROLE :"puerta" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
\endif

-- Only the two roles may connect to the installation's database, and nobody may create objects
-- in its public schema.
SELECT current_database() AS base \gset
REVOKE ALL ON DATABASE :"base" FROM PUBLIC;
GRANT CONNECT ON DATABASE :"base" TO :"caja", :"puerta";
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

-- A connection that names no schema finds the installation's tables: the desk its own tables,
-- the gate side the access log (the schemas are made by esquema.sql).
ALTER ROLE :"caja" IN DATABASE :"base" SET search_path = :"esquema";
ALTER ROLE :"puerta" IN DATABASE :"base" SET search_path = :"accesos";
