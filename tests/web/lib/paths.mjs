import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..')

// The deployment settings the client was built with (see web/deployment.ts).
export const deploymentFile = process.env.NORVALIS_DEPLOYMENT || join(repoRoot, 'config/deployment.json')
