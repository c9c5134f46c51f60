// The platform's health as the moderator API reports it. Credentials come
// only as flags saying whether they are set; a missing block or field reads
// as not set or empty.

export interface SourceQc {
  passed?: number | null
  errors?: number | null
  total?: number | null
}

export interface PlatformOverview {
  users?: { total?: number, new_24h?: number, new_7d?: number, active_30d?: number }
  content?: { games?: number, achievements?: number }
  community?: { messages_24h?: number, comments_24h?: number }
  finance?: { active_subscriptions?: number, payments_24h?: number, revenue_24h?: number | string }
  // One entry per data source, in the reply's order.
  parse_qc?: Record<string, SourceQc>
}

export interface ProxyStatus {
  configured?: boolean
  // "up", "down" or another word; may be empty.
  status?: string
  error?: string
}

export interface IntegrationStatus {
  steam?: { configured?: boolean }
  xbox?: { client_id_set?: boolean, client_secret_set?: boolean, token_file?: string, token_file_exists?: boolean, token_file_mtime?: string }
  psn?: { token_set?: boolean }
  igdb?: { client_id_set?: boolean, access_token_set?: boolean }
  deepl?: { configured?: boolean }
  s3?: { access_key_set?: boolean, endpoint?: string }
  sso?: { base_url?: string, client_id_set?: boolean, callback_url?: string }
  ops_relay?: { url?: string, service_key_set?: boolean }
  outbound_proxy?: { set?: boolean, value_preview?: string }
}

export interface CronRun {
  job: string
  last_modified?: string | null
  last_log?: string | null
  size?: number | null
  tail?: string[] | null
}

export interface CronRuns {
  jobs?: CronRun[]
  logs_dir?: string
}
