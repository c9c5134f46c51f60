// The moderator API's one-shot reads of the platform's state: its counters,
// the proxy and the integrations, the scheduled jobs and the scraping.
import { getStamped as get } from './adminApi'
import type { CronRuns, IntegrationStatus, PlatformOverview, ProxyStatus } from '../types/health'
import type { ParseStatus } from '../types/parsing'

export const getOverview = () => get<PlatformOverview>('overview/')
export const getProxyStatus = () => get<ProxyStatus>('proxy-status/')
export const getTokensStatus = () => get<IntegrationStatus>('tokens-status/')
export const getCronRuns = () => get<CronRuns>('cron-runs/')
export const getParseStatus = () => get<ParseStatus>('parse-status/')
